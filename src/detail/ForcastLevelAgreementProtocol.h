#pragma once

// Hears that the salesperson accepted the evaluation terms and the server stored it.
class ForcastLevelAgreementProtocol {
public:
    virtual ~ForcastLevelAgreementProtocol() = default;
    virtual void hadAgreement() = 0;
};
