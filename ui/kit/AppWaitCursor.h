#pragma once
// Ends the application's wait cursor (the one set for a long operation on
// the main thread), bringing back the normal cursor.
void EndAppWaitCursor();
