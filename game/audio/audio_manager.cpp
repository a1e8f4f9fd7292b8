#include "game/audio/audio_manager.h"

namespace game {

void AudioManager::describe(eng::TypeBuilder<AudioManager>& t) {
    t.op("GetBurgar", &AudioManager::GetBurgar);
    t.op("TNT", &AudioManager::TNT);
    t.op("Revive", &AudioManager::Revive);
}
ROOFHOP_COMPONENT(AudioManager);

void AudioManager::GetBurgar() {}
void AudioManager::TNT() {}
void AudioManager::Revive() {}

}  // namespace game
