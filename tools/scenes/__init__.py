"""Parts of the game's scene files; tools/make_scenes.py puts them together."""
