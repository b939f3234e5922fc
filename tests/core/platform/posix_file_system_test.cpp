// The native file system; the Windows one runs the same contract in the Windows tests.
#if !defined(_WIN32)
#include "platform/file_system_contract.h"
#endif
