// Placeholder until the receive modes land: nothing is ever received.
#include "command/DataCommands.h"
#include "serial/RecvModel.h"

namespace CDevBas {
int mfRecvModel(QOLT_DATA& /*data*/, CString& text) {
    text = CString();
    return -4;
}
int mf_QoltWrite(QOLT_DATA& /*data*/, CString& /*args*/) { return -2; }
}  // namespace CDevBas
