// A save of the seed list that dies, as a killed program does, at one of its file-system
// calls:
//   SeedSaveKilled CALL LINES
// saves LINES lines, "new.example.org/0" and on, in the current folder, and ends at once with
// status 9 when the save reaches its CALLth call. It ends with 0 when the save had fewer
// calls and finished, with 1 when the save failed.

#include "norvale/logic/LineStore.h"
#include "norvale/logic/SeedFiles.h"
#include "runtime/Errors.h"
#include "runtime/FaultInjection.h"

#include <cstdlib>
#include <string>

int main(int argumentCount, char** arguments)
{
    if (argumentCount != 3)
        return 2;
    const int killedAt = std::atoi(arguments[1]);
    LineStore lines;
    for (int number = 0; number < std::atoi(arguments[2]); ++number)
        lines.push_back("new.example.org/" + std::to_string(number));
    runtime::setFaultHook([killedAt, calls = 0](runtime::SystemCall /*call*/) mutable {
        if (++calls == killedAt)
            std::_Exit(9);
        return 0;
    });
    try {
        saveSeedLines(lines);
    } catch (const runtime::Error&) {
        return 1;
    }
    return 0;
}
