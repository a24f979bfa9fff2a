/*
 * Changes class-wide BezierPath defaults through static setters, so no path object is needed.
 */
#include "model/DocumentDefaults.h"

#include "platform/BezierPath.h"

void setDocumentPathDefaults() {
    BezierPath::setDefaultWindingRule(WindingRule::EvenOdd);
    BezierPath::setDefaultLineCapStyle(LineCapStyle::Round);
    BezierPath::setDefaultLineJoinStyle(LineJoinStyle::Round);
}
