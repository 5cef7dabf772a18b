#include "runtime/FaultInjection.h"

#include "runtime/Errors.h"

namespace runtime {
namespace {

FaultHook& faultHook()
{
    static FaultHook hook;
    return hook;
}

} // namespace

void setFaultHook(FaultHook hook)
{
    faultHook() = std::move(hook);
}

int injectedFault(SystemCall call)
{
    return faultHook() ? faultHook()(call) : 0;
}

void raiseInjectedFault(SystemCall call, const std::string& systemName)
{
    if (const int fault = injectedFault(call))
        raiseSystemError(fault, systemName);
}

} // namespace runtime
