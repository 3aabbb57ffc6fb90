#pragma once
// The fixture of the generator's tests: the sample design as the application
// root, so that its local domain is the local node whose containers the
// wizard reads and writes, with the English texts loaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "settings/MachineProfile.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/SampleDesignTest.h"
#include "ui/wizards/Wizard.h"

// A machine profile value set for one test, the stored one back afterwards.
class ProfileValue {
public:
    ProfileValue(const char* name, uint32_t value, uint32_t fallback)
        : m_Name(name), m_Saved(GetMachineProfile().GetUInt(name, fallback))
    {
        GetMachineProfile().SetUInt(m_Name, value, false);
    }
    ~ProfileValue() { GetMachineProfile().SetUInt(m_Name, m_Saved, false); }

private:
    std::string m_Name;
    uint32_t m_Saved;
};

class WizardDesignTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        SampleDesignTest::SetUp();
        ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
        savedAppRoot = CXNode::GetAppRoot();
        CXNode::SetAppRoot(design.get());
        local = design->GetLocalDomain();
        ASSERT_NE(local, nullptr);
        groups = local->GetGroupsContainer();
        routings = local->GetRoutingsContainer();
        conditions = local->GetConditionsContainer();
        ASSERT_NE(groups, nullptr);
        ASSERT_NE(routings, nullptr);
        ASSERT_NE(conditions, nullptr);
    }
    void TearDown() override
    {
        CXNode::SetAppRoot(savedAppRoot);
        SampleDesignTest::TearDown();
    }

    static std::string Text(const rapidjson::Value& value)
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        value.Accept(writer);
        return buffer.GetString();
    }

    // Every node of the container in its JSON form, in order: what a test
    // compares to see that the model was left as it was.
    static std::string Contents(CXParent* container)
    {
        std::vector<CXNode*> children;
        container->GetChildren(children);
        std::string out;
        for (CXNode* child : children) {
            rapidjson::Document object(rapidjson::kObjectType);
            child->Serialize(object, object.GetAllocator(), {});
            out += Text(object) + "\n";
        }
        return out;
    }

    // The group at the number, made when the design has none.
    CXNode* Group(uint32_t number)
    {
        if (CXNode* group = groups->GetChildNode(number))
            return group;
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        return sampledesign::Place(*groups, CProductId(SF_Group, 0), number, std::string());
    }

    // The assertion reports the wizard made since the log was last cleared.
    static size_t WizardAsserts() { return LinesContaining("Assert in file Wizard line").size(); }

    CXNode* savedAppRoot = nullptr;
    CXDomain* local = nullptr;
    CXParent* groups = nullptr;
    CXParent* routings = nullptr;
    CXParent* conditions = nullptr;
};
