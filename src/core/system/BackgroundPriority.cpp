#include "core/system/BackgroundPriority.h"

#if defined(__linux__)
 #include <sys/resource.h>
 #include <sys/syscall.h>
 #include <unistd.h>
#endif

void lowerThisThreadsPriority() noexcept
{
#if defined(__linux__)
    // On Linux the nice value is the thread's own: the thread is named by its id.
    const auto thread = (id_t) syscall (SYS_gettid);
    setpriority (PRIO_PROCESS, thread, 10);
#endif
}
