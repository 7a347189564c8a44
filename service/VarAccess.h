// The road from a command argument to the project's variables: an argument
// names a variable or stands for itself as a literal. Everything goes through
// the function pointers of the device context, never the host object itself.
#pragma once

#include <string_view>

#include "QoltData.h"
#include "compat/CString.h"
#include "compat/TextView.h"

namespace CDevServer {
// Number read: 1 read (variable or literal), 0 the name is a string variable.
int SvrGetParaValue(QOLT_DATA& data, CString name, double& out);
// Text read: 1 read (string variable or literal), 0 the name is a numeric variable.
int SvrGetParaValue(QOLT_DATA& data, CString name, CString& out);
// Number store: 1 when the name is a numeric variable.
int SvrSetParaValue(QOLT_DATA& data, CString name, double& value);
// Text store: 1 when the name is a string variable.
int SvrSetParaValue(QOLT_DATA& data, CString name, CString& value);
}  // namespace CDevServer

// Number read made an integer; 1 on success, 0 (out unchanged) otherwise.
int to_T(QOLT_DATA& data, CString& name, int& out);

namespace comm {
// The same reads and stores with the name as a view of the argument text, so
// that an argument is never copied to be looked up or taken as a literal.
int readNumber(QOLT_DATA& data, std::string_view name, double& out);
// `text` is the literal itself (a view of `name`) or the string variable's
// value, which `held` then keeps.
int readText(QOLT_DATA& data, std::string_view name, CString& held, std::string_view& text);
int readInt(QOLT_DATA& data, std::string_view name, int& out);
int setNumber(QOLT_DATA& data, std::string_view name, double& value);
int setText(QOLT_DATA& data, std::string_view name, CString& value);

// Store a number or text and ignore whether the variable took it: most
// commands write their status and result this way.
inline void storeNumber(QOLT_DATA& data, std::string_view name, double value) { setNumber(data, name, value); }
inline void storeNumber(QOLT_DATA& data, const CString& name, double value) { setNumber(data, viewOf(name), value); }
// A text the caller holds is passed on as it is; a temporary is kept here.
inline void storeText(QOLT_DATA& data, std::string_view name, CString& value) { setText(data, name, value); }
inline void storeText(QOLT_DATA& data, std::string_view name, CString&& value) { setText(data, name, value); }
inline void storeText(QOLT_DATA& data, const CString& name, CString& value) { setText(data, viewOf(name), value); }
inline void storeText(QOLT_DATA& data, const CString& name, CString&& value) { setText(data, viewOf(name), value); }
}  // namespace comm
