#pragma once
// thornvale --plan FILE: what a creature's brain would queue for a planning problem, as one JSON
// line, so the planner can be checked on problems the project did not write.
#include <string>

namespace Thornvale {

struct Options;

// Prints the result to stdout and answers 0, or prints the file's errors to stderr and answers 1.
int RunPlanCommand(const Options& options);

}  // namespace Thornvale
