#pragma once
// Connects the floors at start-up: each lower floor reaches the services of
// the floors above it only through the hooks installed here, floor by floor
// (the system's, then the devices'). Builds nothing: every service is still
// built on first use. The programs, the tests, the benchmarks and the fuzz
// targets call it first thing, before anything logs or makes a node, so that
// all of them run with the same hooks; calling it again changes nothing.
void InstallProcessServices();
