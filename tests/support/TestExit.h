#pragma once
// Work done at the end of main, before the static objects go: the Qt
// application object must go while the libraries' own static objects, which
// its input devices use, are still there.
void AtEndOfMain(void (*work)());
void RunEndOfMain();
