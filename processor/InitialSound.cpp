#include "processor/InitialSound.h"

namespace quenrith
{
namespace
{
InitialSoundBytes& builtIn() noexcept
{
    // A function-local object: registrations run from other objects' static initialisers.
    static InitialSoundBytes bytes;
    return bytes;
}
} // namespace

void setBuiltInInitialSound (InitialSoundBytes bytes) noexcept { builtIn() = bytes; }

InitialSoundBytes getBuiltInInitialSound() noexcept { return builtIn(); }
} // namespace quenrith
