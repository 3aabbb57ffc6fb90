#pragma once
// A report dialog whose options are one Qt-free model's: the dialog holds the
// model, lets the model's rule enable the generate buttons and keeps its grid
// items in step with the model.
#include <string>
#include <utility>

#include "ui/reports/ReportDialogBase.h"

template <class ModelT>
class CModelReportDialog : public CReportDialogBase {
public:
    ModelT& Model() { return m_Model; }

protected:
    CModelReportDialog(const Frame& frame, CReportsView* reports, QWidget* parent, std::string settingsFile)
        : CReportDialogBase(frame, reports, parent, std::move(settingsFile))
    {
    }

    bool CanGenerate() const override { return m_Model.CanGenerate(); }
    // The model toggles its boxes; the items show them.
    uint32_t ToggleSelectAll() override
    {
        const uint32_t text = m_Model.ToggleSelectAll();
        SyncItems();
        return text;
    }
    // The grid items show the model's state.
    virtual void SyncItems() = 0;

    ModelT m_Model;
};
