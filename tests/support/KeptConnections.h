#pragma once

#include "data/net/RKSHttpRequestClient.h"
#include "data/net/ZRHttpClient.h"

#include <QNetworkAccessManager>

// A connection the app's clients kept from an earlier fake server of the same port would fail
// the first request before it reaches a new one: a test that starts its own server forgets them.
inline void forgetKeptConnections() {
    for (RKSHttpRequestClient* client : {RKSHttpRequestClient::APPClient(), RKSHttpRequestClient::PushClient()})
        client->client()->baseClient()->clearConnectionCache();
}
