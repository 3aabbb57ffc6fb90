#pragma once
// Answers that the node core needs of subsystems built later: each is
// installed by its subsystem when it exists (tests install stand-ins) and has
// a neutral answer until then.
#include <cstdint>

class CXNode;

// The local node's IPv4 address word: the sender word of every sent message;
// 0 until installed.
using LocalNodeAddressQuery = uint32_t (*)();
void SetLocalNodeAddressQuery(LocalNodeAddressQuery query);
uint32_t GetLocalNodeAddress();

// The last scene recalled in the block of a scene word, resolved against a
// groups container; routing actions of kinds 20 and 26 carry it. Until
// installed the scene word's own second byte is kept.
using LastSceneInBlockResolver = uint8_t (*)(uint32_t sceneWord, CXNode* groupsContainer);
void SetLastSceneInBlockResolver(LastSceneInBlockResolver resolver);
uint8_t ResolveLastSceneInBlock(uint32_t sceneWord, CXNode* groupsContainer);

// The grid views' edit state: set while an offline scene edit is under way;
// scene calls with fixed or constant light are not sent meanwhile.
bool IsOfflineSceneEditActive();
void SetOfflineSceneEditActive(bool on);
