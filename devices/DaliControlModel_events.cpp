// The transmit state machines every control device shares: the input-event
// machine (a key press or hold to DALI frames), group dimming, the special
// functions with their commissioning sequences, and the scene programming.
#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"

void CDaliControlModel::RunInputEventMachine(uint8_t /*event*/)
{
}

void CDaliControlModel::RunCommissioningStep()
{
}

void CDaliControlModel::AbandonCommissioningSequence()
{
    m_CommissioningState = 0;
}

void CDaliControlModel::RestartSceneProgramming()
{
    m_SceneCounter = 0;
}
