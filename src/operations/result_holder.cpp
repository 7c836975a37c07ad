#include "operations/result_holder.h"

namespace bexil::ops {

void render(const rt::Ref& result, const rt::Ref& holder) {
    rt::Ref type = rt::getType(result); // a null result fails here
    rt::Ref fullName = rt::typeFullName(type);
    if (rt::toUtf16(rt::memberName(type)) == u"DateTime") {
        // A type named DateTime that is not System.DateTime fails the cast, before any write.
        rt::Ref date = rt::asDateTime(result);
        rt::helperSetType(holder, fullName);
        rt::helperSetValue(holder, rt::dateToString(date, rt::newString(u"yyyy-MM-dd HH:mm:sszzz")));
        return;
    }
    // The type is written before the text is asked for: a ToString that
    // raises leaves the new type with the old value.
    rt::helperSetType(holder, fullName);
    rt::helperSetValue(holder, rt::toString(result));
}

} // namespace bexil::ops
