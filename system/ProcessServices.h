#pragma once
// Connects the floors at start-up: each lower floor reaches the services of
// the floors above it only through the hooks installed here (the diagnostics
// writer for the log front end, the node factory for the node core, the node
// model for observers, the profiles and the application state for the
// language table). Builds nothing: every service is still built on first use.
// The programs call it first thing in main, before anything logs or makes a
// node; calling it again changes nothing.
void InstallProcessServices();
