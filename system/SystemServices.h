#pragma once
// The system floor's share of the start-up: the hooks through which the
// floors below reach this one and those below it (the diagnostics writer for
// the log front end, the node factory for the node core, the node model for
// observers, the profiles and the application state for the language table,
// the system root's router list for the router twins, the group names for
// the message traces). Builds nothing: every
// service is still built on first use. Called by InstallProcessServices;
// calling it again changes nothing.
void InstallSystemServices();
