// The texts are stored as UTF-8: this file is saved in UTF-8, and the
// compiler keeps narrow literals as they stand (GCC's default execution
// character set is UTF-8).
#include "frame/DescriptionTexts.h"

const CString DEV_STR_HELPFILENAME = "Comm";
const CString DEV_STR_NAME = "串口收发数据";
const CString DEV_STR_DLLNAMEMU = "CommU.drv";
const CString DEV_STR_DLLNAMECE = "CommE.drv";
const CString DEV_STR_COMMUNICATEFLAG = "通讯状态";
const CString DEV_STR_PROPERTYHEAD0X = "0X";

const CString DEV_STR_PROPERTYNAME[6] = {
    "协议类型", "读串口的结束方式", "通讯等待时间", "读串口停止字符", "读串口停止长度", "读串口起始符",
};

const CString DEV_STR_PROPERTLIST[7] = {
    "0 - 字符串协议",       "1 - 16进制协议",   "0 - 给定结束字符",           "1 - 给定长度",
    "2 - 给定时间",         "3 - 给定结束字符或长度", "4 - 给定起始字符和结束字符",
};

const CString DEV_STR_CHLNAME[2] = {"字符值", "16进制值"};
