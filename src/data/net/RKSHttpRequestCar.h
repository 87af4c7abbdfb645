#pragma once

#include "data/net/RKSHttpRequestSupport.h"
#include "deals/SeriesData.h"
#include "deals/SpecData.h"

// The car catalogue of the car-model picker, for the signed-in user. Signed out, both fail
// with "Not Login." and send nothing. Reach them as RKSHttpRequest::...
class RKSHttpRequestCar : public RKSHttpRequestSupport {
public:
    using SeriesSuccess = std::function<void(const SeriesData& makers)>;
    using SpecSuccess = std::function<void(const SpecData& specs)>;

    // The makers with their series.
    static void getSeriesListSuccess(SeriesSuccess success, MessageFailure failure);
    // The specs of one series.
    static void getSpecList(qint64 seriesId, SpecSuccess success, MessageFailure failure);
};
