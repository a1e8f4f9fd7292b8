// The game's calls into the page (emscripten --js-library): links, web requests, storage.
mergeInto(LibraryManager.library, {
});
