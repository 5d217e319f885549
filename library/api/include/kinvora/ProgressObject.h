#pragma once
// A progress display the net scan drives: three numeric properties.

#include "kinvora/Export.h"

namespace kinvora {

class KINVORA_API ProgressObject {
public:
    virtual ~ProgressObject() = default;
    virtual float Max() const = 0;
    virtual void setMax(float value) = 0;
    virtual float Min() const = 0;
    virtual void setMin(float value) = 0;
    virtual float Value() const = 0;
    virtual void setValue(float value) = 0;
};

}  // namespace kinvora
