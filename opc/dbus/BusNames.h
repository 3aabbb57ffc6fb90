#pragma once
// The names the automation side answers to on the session bus; the bus names
// are the server application's, which its activation files carry too.
#include "opc/OpcServerApp.h"

// The automation object.
inline constexpr const char* kBrenikBusName = COpcServerApp::kAutomationBusName;
inline constexpr const char* kBrenikObjectPath = "/com/brenik/Tessary";
inline constexpr const char* kBrenikInterface = "com.brenik.Tessary.IBrenik";

// The address space.
inline constexpr const char* kServerBusName = COpcServerApp::kServerBusName;
inline constexpr const char* kServerObjectPath = "/com/brenik/OPC/Pantrel/DA";
inline constexpr const char* kServerInterface = "com.brenik.OPC.Pantrel.DA.Server";
// The address space's own connection to the session bus, on its own thread.
inline constexpr const char* kServerConnectionName = "Brenik OPC address space";
