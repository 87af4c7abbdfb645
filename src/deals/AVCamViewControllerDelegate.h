#pragma once

#include <QString>

// Told the VIN the salesperson accepted on the camera screen (AVCameraViewController).
class AVCamViewControllerDelegate {
public:
    virtual ~AVCamViewControllerDelegate() = default;

    virtual void getCarNumberCallBack(const QString& vin) = 0;
};
