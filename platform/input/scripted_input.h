#pragma once
// Recorded input played back frame by frame, so tests, replays and demos drive the game exactly
// as a player would, and the recorder that writes such a file from live play.
//
// A timeline is a JSON object with an "events" array. Each event happens at a "frame" (counted
// from the first frame after loading, starting at 0) or a "time" (seconds of real time since
// loading) and may carry:
//   "hold":    ["W", "LeftShift"]   the keys held from now on (replaces the set)
//   "press":   ["Space"]            keys added to the held set
//   "release": ["Space"]            keys removed from the held set
//   "axes":    {"Mouse Y": 0.5}     axis values held until changed; null gives the axis back
//   "pointer": [x, y]               pointer position in pixels (origin bottom left)
//   "scroll":  [0, 1]               wheel notches, this frame only
//   "text":    "abc"                typed text, this frame only
//   "touches": [{"id": 0, "position": [x, y], "phase": "Began"}]
//   "end":     true                 the timeline is over
// Events are applied in file order; each waits until its frame or time has come.
#include <string>
#include <string_view>

namespace Thornvale {

class JsonValue;

// Loads a timeline and starts playing it at the next frame (adding the input system to the
// running engine if needed). On failure returns false with a message naming the problem, and
// nothing plays.
bool LoadScriptedInput(const std::string& path, std::string& error);
bool LoadScriptedInputFromString(std::string_view json, std::string& error);
bool LoadScriptedInputFromJson(const JsonValue& timeline, std::string& error);
void StopScriptedInput();
// A timeline is loaded and not yet over.
bool ScriptedInputPlaying();
// The loaded timeline reached its end (every event applied, or an "end" event).
bool ScriptedInputFinished();
// Frames played since loading.
int ScriptedInputFrame();

// Records live input from the next frame on; the file is written by StopInputRecording (and
// when the application quits).
bool StartInputRecording(const std::string& path, std::string& error);
bool StopInputRecording(std::string& error);
bool InputRecording();

namespace ScriptedInputInternal {
void BeginFrame(float unscaledDt);  // before the devices' events are taken in
void Record();                      // after the frame's state is known
}  // namespace ScriptedInputInternal

}  // namespace Thornvale
