#include "boundary/result_holder.h"

namespace bexil::boundary {

void render(const rt::Ref& result, const rt::Ref& holder) {
    rt::Ref type = rt::getType(result); // a null result fails here
    if (rt::toUtf16(rt::memberName(type)) == u"DateTime") {
        // The cast to DateTime happens in the formatting, before any write.
        rt::Ref text = rt::dateToString(result, rt::newString(u"yyyy-MM-dd HH:mm:sszzz"));
        rt::helperSetType(holder, rt::typeFullName(type));
        rt::helperSetValue(holder, text);
        return;
    }
    rt::helperSetType(holder, rt::typeFullName(type));
    rt::helperSetValue(holder, rt::toString(result));
}

} // namespace bexil::boundary
