/*
 * Turns the configured chat address into a URL; a missing one becomes an empty URL, which fails
 * the https check.
 */
#include "Corvalo/QVAppManager/QVConfig/QVCustomerChatPage.h"

#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"

using namespace Qt::StringLiterals;

std::optional<QUrl> QVCustomerChatPage()
{
    const QUrl page(QVConfig::current()->fixedAddress(u"customerChat"_s).value_or(QString()));
    if (page.scheme() != u"https"_s || page.host().isEmpty())
        return std::nullopt;
    return page;
}
