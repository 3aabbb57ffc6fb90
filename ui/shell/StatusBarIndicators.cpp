#include "ui/shell/StatusBarIndicators.h"

#include <cstdio>

#include "foundation/Lang.h"
#include "settings/ProgressInfo.h"

namespace {
std::string Text(uint32_t id)
{
    return GetLang().GetText(id);
}
} // namespace

std::string StatusBarIndicators::ProgressCaption(const ProgressFigures& figures, bool ctrlAndShift, uint32_t userMode)
{
    if (!ctrlAndShift && userMode < kCountersUserMode)
        return figures.typeCaption;
    char counters[96];
    if (figures.type == kCountersType)
        std::snprintf(counters, sizeof counters, ": %u/%u %u %u", figures.value, figures.limit, figures.counter1,
                      figures.counter2);
    else
        std::snprintf(counters, sizeof counters, ": %u/%u", figures.value, figures.limit);
    return figures.typeCaption + counters;
}

StatusBarIndicators::ProgressFigures StatusBarIndicators::FiguresOf(const CProgressInfo& record)
{
    ProgressFigures figures;
    figures.type = record.GetType();
    figures.typeCaption = record.GetTypeText();
    figures.value = record.GetValue();
    figures.limit = record.GetLimit();
    figures.counter1 = record.GetRetryPhase();
    figures.counter2 = record.GetSpareWord();
    return figures;
}

std::string StatusBarIndicators::BarCaption(const std::string& typeCaption)
{
    return typeCaption.empty() ? std::string("Progress...") : typeCaption;
}

StatusBarIndicators::ProgressStep StatusBarIndicators::StepFor(ProgressState state, uint32_t value, uint32_t limit)
{
    ProgressStep step;
    switch (state) {
    case PS_Idle:
        step.removeBar = true;
        break;
    case PS_Start:
        step.startWatchdog = true;
        [[fallthrough]];
    case PS_LimitChanged:
        step.showBar = true;
        step.setRange = true;
        step.nextIncrement = true;
        break;
    case PS_Increment:
        step.showBar = true;
        step.setRange = true;
        step.setPosition = true;
        step.position = value;
        step.caption = true;
        break;
    case PS_Finish:
        step.stopWatchdog = true;
        step.setPosition = true;
        step.position = limit;
        step.finishPause = true;
        step.removeBar = true;
        break;
    }
    return step;
}

StatusBarIndicators::ModeTexts StatusBarIndicators::ModeIndicators(const ModeInputs& inputs)
{
    ModeTexts texts;
    texts.connection = Text(inputs.online ? 40 : 1776);
    if (inputs.liveApplicationMode == 0)
        texts.applicationMode = Text(37);
    else if (inputs.liveApplicationMode == 1)
        texts.applicationMode = Text(39);
    if (inputs.online)
        texts.operation = Text(inputs.liveOperationFlag == 0 ? 38 : 36);
    if (!inputs.standAlone) {
        std::string address;
        if (inputs.online && inputs.localAddress != 0) {
            char dotted[20];
            const uint32_t a = inputs.localAddress;
            std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
            address = Text(1777) + ": " + dotted;
        }
        texts.address = address;
    } else if (inputs.showSerialLine) {
        texts.address = inputs.serialLineLabel;
    }
    texts.option = inputs.runTimeOptionMarker ? Text(1775) : std::string();
    return texts;
}
