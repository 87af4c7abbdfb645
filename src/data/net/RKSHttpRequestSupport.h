#pragma once

#include "data/net/RKSHttpRequestBase.h"
#include "platform/foundation/Dispatch.h"

#include <QList>

#include <optional>

// What the feature groups of API calls share on top of the base: the signed-in user's id for
// the calls that send it themselves, and turning a reply's result list into records.
class RKSHttpRequestSupport : public RKSHttpRequestBase {
public:
    using CodeSuccess = std::function<void(qint64 returnCode, const QString& message)>;

    static const QString kNotLoginMessage; // "Not Login."

protected:
    // The counts of a paged list; 0 for each the reply lacks.
    struct Paging {
        qint64 rowCount = 0;
        qint64 pageCount = 0;
        qint64 pageIndex = 0;
    };

    // GETs go through the first, POSTs through the second.
    static RKSHttpRequestClient* app() { return RKSHttpRequestClient::APPClient(); }
    static RKSHttpRequestClient* push() { return RKSHttpRequestClient::PushClient(); }

    // Hands the reply's return code and message on.
    static RKSHttpRequestClient::Success codeAndMessage(CodeSuccess success);

    // The signed-in user's id; without one, `failure` gets "Not Login." and nothing is sent.
    static std::optional<qint64> signedInUserId(const MessageFailure& failure);

    static Paging paging(const MResponseObj& response);

    // Every entry of the result list mapped into T (none without a list); nothing when any
    // entry does not map.
    template <class T> static std::optional<QList<T>> records(const MResponseObj& response) {
        return T::fromJsonArray(response.result ? response.result->list : QJsonArray());
    }

    // Hands the records of the result list and the reply (for its counts) to `deliver`; a list
    // that does not map fails with the system-error text.
    template <class T, class Deliver>
    static RKSHttpRequestClient::Success withRecords(Deliver deliver, MessageFailure failure) {
        return [deliver = std::move(deliver), failure = std::move(failure)](const MResponseObj& response) {
            const std::optional<QList<T>> mapped = records<T>(response);
            if (!mapped) {
                if (failure)
                    failure(RKSHttpRequestClient::kSystemMessage);
                return;
            }
            deliver(*mapped, response);
        };
    }

    template <class T>
    static RKSHttpRequestClient::Success recordList(std::function<void(const QList<T>&)> success,
                                                    MessageFailure failure) {
        return withRecords<T>(
            [success = std::move(success)](const QList<T>& mapped, const MResponseObj&) {
                if (success)
                    success(mapped);
            },
            std::move(failure));
    }

    template <class T>
    using PageSuccess =
        std::function<void(const QList<T>& records, qint64 rowCount, qint64 pageCount, qint64 pageIndex)>;

    template <class T>
    static RKSHttpRequestClient::Success pagedList(PageSuccess<T> success, MessageFailure failure) {
        return withRecords<T>(
            [success = std::move(success)](const QList<T>& mapped, const MResponseObj& response) {
                const Paging counts = paging(response);
                if (success)
                    success(mapped, counts.rowCount, counts.pageCount, counts.pageIndex);
            },
            std::move(failure));
    }

    // Hands the first entry of the result list mapped into T, or nothing for an empty list; a
    // first entry that does not map fails with the system-error text.
    template <class T>
    static RKSHttpRequestClient::Success
    firstRecordOrNone(std::function<void(const std::optional<T>&)> success, MessageFailure failure) {
        return [success = std::move(success), failure = std::move(failure)](const MResponseObj& response) {
            const QJsonArray list = response.result ? response.result->list : QJsonArray();
            const std::optional<T> record = list.isEmpty() || !list.first().isObject()
                                                ? std::nullopt
                                                : T::fromJson(list.first().toObject());
            if (!list.isEmpty() && !record) {
                if (failure)
                    failure(RKSHttpRequestClient::kSystemMessage);
                return;
            }
            if (success)
                success(record);
        };
    }

    // Hands the first entry of the result list mapped into T. A request that asks for one
    // record never gets a record of nothing: an empty list, or a first entry that does not map,
    // fails with the system-error text.
    template <class T>
    static RKSHttpRequestClient::Success firstRecord(std::function<void(const T&)> success,
                                                     MessageFailure failure) {
        return [success = std::move(success), failure = std::move(failure)](const MResponseObj& response) {
            const std::optional<QJsonObject> entry = response.firstListEntry();
            handFirst<T>(entry ? T::fromJson(*entry) : std::nullopt, success, failure);
        };
    }

    // The same, mapped on the background pool, for a record of thousands of entries (a
    // customer's whole timeline); the callbacks run on the main thread.
    template <class T>
    static RKSHttpRequestClient::Success firstRecordMappedInBackground(std::function<void(const T&)> success,
                                                                       MessageFailure failure) {
        return [success = std::move(success), failure = std::move(failure)](const MResponseObj& response) {
            Dispatch::background([success, failure, entry = response.firstListEntry()] {
                std::optional<T> record = entry ? T::fromJson(*entry) : std::nullopt;
                Dispatch::main([success, failure, record = std::move(record)] { handFirst<T>(record, success, failure); });
            });
        };
    }

private:
    template <class T>
    static void handFirst(const std::optional<T>& record, const std::function<void(const T&)>& success,
                          const MessageFailure& failure) {
        if (!record) {
            if (failure)
                failure(RKSHttpRequestClient::kSystemMessage);
            return;
        }
        if (success)
            success(*record);
    }
};
