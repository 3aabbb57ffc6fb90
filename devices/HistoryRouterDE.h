#pragma once
// CHistoryRouterDE: one router's history, made by the router when it is first
// asked for and deleted with it. Its session files are named after the router;
// its mode is kept in the options for the next router history.
#include <memory>
#include <string>

#include "devices/HistorySysXDE.h"

class CHistoryRouterDE : public CHistorySysXDE {
public:
    static constexpr uint32_t kBufferBytes = 0x500000;

    // name: the router's parent's full name (the folder of its logs);
    // routerName: the router's own full name.
    CHistoryRouterDE(const std::string& name, const std::string& routerName);
    ~CHistoryRouterDE() override;

    std::string GetRecordText() const override;
    // Also stores the mode as the router histories' setting.
    void SetLogging(uint32_t mode) override;

    // The router's maker of its history log (installed for the routers at start-up).
    static std::unique_ptr<CXNode> MakeForRouter(const std::string& name, const std::string& routerName);
};
