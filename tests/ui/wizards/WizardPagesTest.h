#pragma once
// The fixture of the area pages' tests: the sample design as the local node
// (groups 1 "Sample offices" and 2 "Sample corridor", condition "Sample after
// hours"), with helpers that name groups, make conditions and take a
// container away.
#include <memory>
#include <string>

#include "foundation/CSLockGuard.h"
#include "model/XNode.h"
#include "system/XDomain.h"
#include "tests/ui/wizards/WizardDesignTest.h"
#include "ui/wizards/WizardPageMaker.h"

class WizardPagesTest : public WizardDesignTest {
protected:
    void TearDown() override
    {
        removed.reset();
        WizardDesignTest::TearDown();
    }

    CXNode* NamedGroup(uint32_t number, const std::string& name)
    {
        CXNode* group = Group(number);
        if (group != nullptr)
            group->SetName(name, false);
        return group;
    }

    // A condition of the local node with that reference number; its value in
    // the pages' lists (reference number + 1).
    int32_t Condition(uint32_t id, const std::string& name, uint32_t ref)
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        CXNode* condition = sampledesign::Place(*conditions, CProductId(SF_Bracket_And, 0), id, name);
        if (condition == nullptr)
            return -1;
        condition->SetRefNumber(ref, false);
        return static_cast<int32_t>(ref) + 1;
    }

    // Every condition of the local node goes.
    void RemoveAllConditions()
    {
        std::vector<CXNode*> children;
        conditions->GetChildren(children);
        for (CXNode* child : children)
            conditions->DeleteChildByID(child->GetID(), 0);
    }

    // The container at the id leaves the local node (until the test ends).
    void RemoveContainer(uint32_t id)
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        removed.reset(local->RemoveSubNode(id, false));
    }

    // The wizard of the type with the program's page states.
    std::unique_ptr<CWizard> Wizard(WizardType type)
    {
        auto wizard = std::make_unique<CWizard>("test");
        wizard->SetPageStateMaker(MakeWizardPageState);
        wizard->Configure(type, 123, {}, nullptr);
        return wizard;
    }

    template <class State>
    State* Page(CWizard& wizard, WizardPageKind kind)
    {
        for (CWizardPageState* page : wizard.GetPages())
            if (page->GetKind() == kind)
                return dynamic_cast<State*>(page);
        return nullptr;
    }

    static size_t AssertsOf(const std::string& module)
    {
        return LinesContaining("Assert in file " + module + " line").size();
    }

    std::unique_ptr<CXNode> removed;
};
