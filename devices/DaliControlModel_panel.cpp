// The panels' part of the receive model: their per-input step, their input
// events and key actions, and fade programming.
#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"

void CDaliControlModel::RunPanelInputStep()
{
}

bool CDaliControlModel::PanelExecuteKeyAction(uint32_t code)
{
    return AcceptsInput(code);
}

void CDaliControlModel::PanelProcessInputEvent(uint32_t /*event*/, uint8_t /*codeOffset*/)
{
}

void CDaliControlModel::EnterFadeProgramming()
{
}
