/*
 * Hands out one state object for the whole process, built on the first call.
 */
#include "ui/kit/GridViewState.h"

GridViewState& GetGridViewState()
{
    static GridViewState state;
    return state;
}
