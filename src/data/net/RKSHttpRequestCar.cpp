/*
 * Fetches the car catalogue in two calls that run alike: take the signed-in user's id, send it as
 * `sid` through the app client, map the list into records and hand them over in the picker's data
 * type.
 */
#include "data/net/RKSHttpRequestCar.h"

void RKSHttpRequestCar::getSeriesListSuccess(SeriesSuccess success, MessageFailure failure) {
    const std::optional<qint64> sid = signedInUserId(failure);
    if (!sid) {
        return;
    }
    // Only `success` is moved. `failure` is copied, because it serves both a list that does not
    // map and a request that fails.
    app()->getPath("getbrandandseries", {{"sid", *sid}},
                   recordList<FctEntity>(
                       [success = std::move(success)](const QList<FctEntity>& makers) {
                           if (success)
                               success(SeriesData{makers});
                       },
                       failure),
                   messageOnly(failure));
}

void RKSHttpRequestCar::getSpecList(qint64 seriesId, SpecSuccess success, MessageFailure failure) {
    const std::optional<qint64> sid = signedInUserId(failure);
    if (!sid) {
        return;
    }
    // The same course as the makers' call, narrowed to one series by `seriesid`.
    app()->getPath("getspecmodels", {{"sid", *sid}, {"seriesid", seriesId}},
                   recordList<SpecEntiy>(
                       [success = std::move(success)](const QList<SpecEntiy>& specs) {
                           if (success)
                               success(SpecData{specs});
                       },
                       failure),
                   messageOnly(failure));
}
