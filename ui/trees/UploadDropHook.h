#pragma once
// The main frame's upload request as the drop rules make it: a design node
// dropped on a live node (or the other way round) without the copy modifier
// asks the frame to link the two. The frame stands above the trees, so it
// installs its handler here while it lives; without one the request is an
// internal fault. Main thread.
#include <cstdint>
#include <functional>

// The frame's private message of the request.
constexpr uint32_t kUploadDropMessage = 0x437;

// message, the live node's reference, the design node's reference.
using UploadDropPoster = std::function<void(uint32_t message, uint32_t liveRef, uint32_t designRef)>;

// Installs owner's poster; a later owner replaces it.
void SetUploadDropPoster(const void* owner, UploadDropPoster poster);
// Removes the poster when owner still holds it.
void ClearUploadDropPoster(const void* owner);
// Hands the request to the installed poster; false when there is none.
bool PostUploadDropRequest(uint32_t liveRef, uint32_t designRef);
