#pragma once

// Lowers the calling thread's scheduling priority (nice 10): work that can wait, such as the photo's
// analysis while its first preview renders, leaves the processors to the work a person waits for.
// Threads the calling thread starts afterwards inherit it. Does nothing where it is not allowed.
void lowerThisThreadsPriority() noexcept;
