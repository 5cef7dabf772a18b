#include "runtime/FaultInjection.h"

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

} // namespace runtime
