// A keypad key's document as the design-document reader takes it in: JSON
// text parsed by rapidjson (iteratively, as the templates are) and, when it is
// an object, read into a key of a DALI control device on a router. What the
// key keeps it writes again, and that document read into a second key gives
// the same key data: a key exported and imported once more stays the key it
// was.
#include <cstdio>
#include <memory>

#include <rapidjson/document.h>

#include "devices/KeyBase.h"
#include "devices/LumivexKey.h"
#include "model/XNode.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/StandInNodes.h"

namespace {

constexpr uint32_t kRouterId = 5;
constexpr uint32_t kAlways = 0xFFFFFFFF;

// Root -> router (groups, conditions and routing containers; three brackets
// under router numbers of their own) -> DALI subnet -> control device -> two
// keys with the defaults of a new key. Built for each input, so no input
// leaves anything behind for the next.
class KeyBranch {
public:
    KeyBranch()
    {
        root = std::make_unique<standin::CapturingRoot>();
        CXNode::SetAppRoot(root.get());
        router = new CXDomain(CProductId(standin::kRouterKind), kRouterId,
                              GetNodeFactory().GetProductInfoBySubFamily(standin::kRouterKind));
        fuzz::Check(root->AddSubNode(router), "the router joins the root");
        root->SetLocalDomain(router, false);
        for (const uint32_t id : {CXDomain::kGroupsId, CXDomain::kConditionsId, CXDomain::kRoutingsId})
            fuzz::Check(router->AddSubNode(new standin::Branch(id)), "a container joins the router");
        CXParent* conditions = router->GetConditionsContainer();
        for (const auto& [condition, number] : {std::pair{2u, 20u}, {3u, 10u}, {4u, 40u}}) {
            auto* node = new standin::StandInNode(standin::kBracketKind, condition);
            fuzz::Check(conditions->AddSubNode(node), "a bracket joins the conditions");
            node->SetRefNumber(number, false);
        }
        auto* subnet = new dalitest::DaliSubnetBranch(3);
        fuzz::Check(router->AddSubNode(subnet), "the subnet joins the router");
        device = new dalitest::TestDaliDE(dalitest::kInputUnitKind, 5);
        fuzz::Check(subnet->AddSubNode(device), "the device joins the subnet");
        device->SetDefaults(0);
        first = AddKey(1);
        second = AddKey(2);
    }
    ~KeyBranch()
    {
        CXNode::SetAppRoot(nullptr);
        root.reset();
    }
    KeyBranch(const KeyBranch&) = delete;
    KeyBranch& operator=(const KeyBranch&) = delete;

    CLumivexKey* AddKey(uint32_t id)
    {
        auto* key = new CLumivexKey(CProductId(CLumivexKey::kSubFamily), id,
                                    GetNodeFactory().GetProductInfoBySubFamily(CLumivexKey::kSubFamily));
        fuzz::Check(device->AddSubNode(key, 7), "a key joins the device");
        key->SetDefaults(0);
        key->SetKeyData(CKeyBase::kConditionWord, kAlways, false);
        return key;
    }

    std::unique_ptr<standin::CapturingRoot> root;
    CXDomain* router = nullptr;
    dalitest::TestDaliDE* device = nullptr;
    CLumivexKey* first = nullptr;
    CLumivexKey* second = nullptr;
};

bool RegisterOnce()
{
    static const bool registered = [] {
        dalitest::RegisterDaliProducts();
        return true;
    }();
    return registered;
}

rapidjson::Document Write(CKeyBase& key)
{
    rapidjson::Document document;
    document.SetObject();
    key.Serialize(document, document.GetAllocator(), {});
    return document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rapidjson::Document input;
    // As the templates are read: iteratively, however deep the text nests.
    input.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(data), size);
    if (input.HasParseError() || !input.IsObject())
        return 0;
    RegisterOnce();
    KeyBranch branch;
    branch.first->Deserialize(input, false);
    const rapidjson::Document written = Write(*branch.first);
    branch.second->Deserialize(written, false);
    bool same = true;
    for (unsigned n = 0; n < CKeyBase::kKeyDataWords; ++n) {
        const uint32_t kept = branch.first->GetKeyData(n);
        const uint32_t again = branch.second->GetKeyData(n);
        if (kept != again) {
            std::fprintf(stderr, "key data word %u: %08x -> %08x\n", n, kept, again);
            same = false;
        }
    }
    fuzz::Check(same, "a key's document read into a second key gives the same key data");
    return 0;
}
