#pragma once

// Removes the shared blocks, mutex objects and lock objects of a memory pipe, which outlive the
// processes that made them (as they must for a crashed peer); tests and benchmarks clean up.
void RemovePipeObjects(int number);
