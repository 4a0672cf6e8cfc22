#pragma once
// The names the audio log shows (clips, the objects of sources, mixer groups), kept once each for
// the life of the program. A name is taken in when what carries it is made (a clip, a mixer
// group, a source being enabled), so a sound starting in play finds its names already here and
// allocates nothing. Safe from any thread: clips are made on loading threads too.
#include <string_view>

namespace Thornvale::AudioNames {

// A view of the kept copy of `name`, readable until the program ends.
std::string_view Intern(std::string_view name);

}  // namespace Thornvale::AudioNames
