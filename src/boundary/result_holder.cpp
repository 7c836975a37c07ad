#include "boundary/result_holder.h"

namespace bexil::boundary {

namespace {

bool isCastError(const rt::Ref& exception) {
    return rt::toUtf16(rt::typeFullName(rt::getType(exception))) == u"System.InvalidCastException";
}

} // namespace

void render(const rt::Ref& result, const rt::Ref& holder) {
    rt::Ref type = rt::getType(result); // a null result fails here
    rt::Ref fullName = rt::typeFullName(type);
    if (rt::toUtf16(rt::memberName(type)) == u"DateTime") {
        // The cast to System.DateTime and the formatting are one runtime call.
        // A failed cast writes nothing; a date that the culture's calendar
        // cannot render fails after the type is written, as ToString does below.
        rt::Ref text;
        try {
            text = rt::dateToString(result, rt::newString(u"yyyy-MM-dd HH:mm:sszzz"));
        } catch (const rt::ManagedError& e) {
            if (!isCastError(e.exception())) rt::helperSetType(holder, fullName);
            throw;
        }
        rt::helperSetType(holder, fullName);
        rt::helperSetValue(holder, text);
        return;
    }
    rt::helperSetType(holder, fullName);
    rt::helperSetValue(holder, rt::toString(result));
}

} // namespace bexil::boundary
