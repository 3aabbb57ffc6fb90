#include "model/ApplicationState.h"

CApplicationState& GetApplicationState()
{
    static CApplicationState state;
    return state;
}
