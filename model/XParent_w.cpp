// CXParent, design side: caching of children, operations over the subtree,
// matching and upload of children, conversion of version 4.2x trees.
#include "model/XParent.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>
#include <arpa/inet.h>
#include "comms/BrenikNetMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Observer.h"
#include "foundation/Subject.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/NodeGuid.h"
#include "model/NodeVector.h"
#include "model/SortedNodeVector.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgTrace.h"
#include "model/VarLenFields.h"
#include "products/NodeFactory.h"
#include "products/NodeSubFamily.h"
#include "settings/ProgressInfo.h"
#include "system/SysXRoot.h"

namespace {
constexpr const char* kModule = "XParent_w";
} // namespace

// ---- Caching of children

// ---- Operations over the subtree

// ---- Matching, upload of children and legacy conversion

// ---- Versions

