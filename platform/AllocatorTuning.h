#pragma once

// Keeps the memory of large short-lived working sets inside the process. Processing, ordering
// and loading a schema of thousands of objects build tables of several hundred kilobytes and
// free them again; with the C library's default adaptive limits that memory goes back to the
// system after every run and each following run pays a page fault per 4 KB to take it back,
// which made processing a 10,000-operator schema up to twice as slow. Call once at start-up,
// before the first large allocation; repeated calls do nothing more. A no-op where the C
// library offers no such setting.
void KeepLargeAllocationsInProcess();
