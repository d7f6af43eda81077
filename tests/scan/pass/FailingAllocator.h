// Memory exhaustion inside the decoder thread, on demand: once armed, an allocation of
// exactly the armed size made on any thread but the test's own fails once. The global
// new and delete of the test binary are replaced for this (FailingAllocator.cpp, a
// translation unit of its own so that no caller sees through them).
#pragma once

#include <cstddef>

void ArmAllocationFailure(std::size_t size);
// The armed size, 0 once the failure has happened (or when disarmed).
std::size_t ArmedAllocationFailure();
