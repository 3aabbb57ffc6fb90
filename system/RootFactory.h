#pragma once
// The root factory. The application holds two system trees: the application
// root, the system shown in the main window (a design opened from a file, or a
// live workgroup), which owns the model threads and is registered process-wide
// through CXNode::SetAppRoot; and the upload root, a design-only tree behind the
// upload pane that runs no thread, sends nothing to the hardware and has its
// nodes' messages looped back into it. CreateSysXRoot builds both; for the
// application root it also wires the process-wide local node (the router node
// that stands for this computer) and starts the threads.
//
// The factory runs on the main thread. The caller owns the root it answers;
// before deleting an application root it stops its threads (KillThreadAndEvents)
// and clears the registration (CXNode::SetAppRoot(nullptr)).
class CObserver;
class CSysXRoot;
class CWorkgroup;

// A new root from the workgroup record (PC interface, cluster mask, name,
// design-only and online flags); observer, when not null, is attached to the
// new root and to the local node. The record's design-only flag makes the
// upload root; otherwise the first root becomes the application root, and a
// root made while an application root is registered is returned neither
// registered nor started. Null when no root could be made. An online record
// makes the live transport root, which connects to the routers discovery finds.
CSysXRoot* CreateSysXRoot(CWorkgroup& record, CObserver* observer, bool refreshInterface);

// Whether a new application root starts discovery on its interface (sockets
// and thread). The program turns it on; roots made by tests stay off the
// network unless the test turns it on in a network of its own.
void SetRootsStartDiscovery(bool on);
bool RootsStartDiscovery();

// The upload root; null when there is none.
CSysXRoot* GetLoopbackRoot();
