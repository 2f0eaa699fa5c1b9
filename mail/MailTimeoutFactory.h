#pragma once

#include "mail/MailTypes.h"

#include <chrono>
#include <memory>
#include <vmime/net/timeoutHandler.hpp>

// Time-outs for every network wait of vmime (its own default factory is not exported by the
// library as packaged). A wait ends when the server has sent nothing for the limit, or at once
// when the user cancels: vmime then throws operation_timed_out and the step fails.
class MailTimeoutFactory : public vmime::net::timeoutHandlerFactory
{
public:
    using Control = MailControl;

    explicit MailTimeoutFactory(std::shared_ptr<Control> control) : control_(std::move(control)) {}

    std::shared_ptr<vmime::net::timeoutHandler> create() override;

private:
    std::shared_ptr<Control> control_;
};
