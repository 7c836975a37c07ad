using System;
using System.Globalization;
using System.Reflection;

namespace Bexil.Runtime.Binding
{
    // What a call does to an argument to give the parameter its value: the
    // implicit conversions that change the value's representation (numeric
    // widening, user-defined operators). Identity, reference, boxing and
    // nullable conversions need no step: the object is passed as it is.
    abstract class ValueConversion
    {
        internal abstract object Apply(object value);

        // The step from a value of type source to target by kind; null where none is needed.
        internal static ValueConversion For(Type source, Type target, ConversionKind kind)
        {
            switch (kind)
            {
                case ConversionKind.Numeric:
                    return new Numeric(target);
                case ConversionKind.Nullable:
                    Type from = Nullable.GetUnderlyingType(source) ?? source;
                    Type to = Nullable.GetUnderlyingType(target);
                    return from == to ? null : new Numeric(to);
                case ConversionKind.UserDefined:
                    MethodInfo op = Conversions.UserDefined(source, target);
                    Type parameter = op.GetParameters()[0].ParameterType;
                    return new UserDefined(For(source, parameter, Conversions.Standard(source, parameter)), op,
                                           For(op.ReturnType, target, Conversions.Standard(op.ReturnType, target)));
                case ConversionKind.EnumName:
                    return new EnumByName(Nullable.GetUnderlyingType(target) ?? target);
                case ConversionKind.Callable:
                    return new ToDelegate(target);
                default:
                    return null;
            }
        }

        // A caller's enum constant, by its name, to the member of that name.
        sealed class EnumByName : ValueConversion
        {
            readonly Type enumType;

            internal EnumByName(Type enumType) { this.enumType = enumType; }

            internal override object Apply(object value) { return ArgumentKinds.EnumMember(enumType, (string)value); }
        }

        // A caller's callable to a delegate of the parameter's type, by the channel's hook.
        sealed class ToDelegate : ValueConversion
        {
            readonly Type delegateType;

            internal ToDelegate(Type delegateType) { this.delegateType = delegateType; }

            internal override object Apply(object value)
            {
                Func<object, Type, Delegate> make = ArgumentKinds.MakeDelegate;
                if (make == null)
                    throw new NotSupportedException("a callable cannot be passed as " + TypeNames.Full(delegateType) +
                                                    " yet: this channel makes no delegates");
                return make(value, delegateType);
            }
        }

        // C#'s implicit numeric conversion to target's type; a null (of a nullable source) stays null.
        sealed class Numeric : ValueConversion
        {
            readonly Type target;
            readonly TypeCode code;

            internal Numeric(Type target)
            {
                this.target = target;
                code = Type.GetTypeCode(target);
            }

            internal override object Apply(object value)
            {
                if (value == null) return null;
                // char and the native integers are read as the whole numbers they are.
                if (value is char) value = (int)(char)value;
                else if (value is IntPtr) value = ((IntPtr)value).ToInt64();
                else if (value is UIntPtr) value = ((UIntPtr)value).ToUInt64();
                if (target == typeof(IntPtr)) return new IntPtr(Convert.ToInt64(value, CultureInfo.InvariantCulture));
                if (target == typeof(UIntPtr)) return new UIntPtr(Convert.ToUInt64(value, CultureInfo.InvariantCulture));
                return Convert.ChangeType(value, code, CultureInfo.InvariantCulture);
            }
        }

        // A user-defined implicit operator, with the standard conversions before and after it.
        sealed class UserDefined : ValueConversion
        {
            readonly ValueConversion before, after;
            readonly MethodInfo op;

            internal UserDefined(ValueConversion before, MethodInfo op, ValueConversion after)
            {
                this.before = before;
                this.op = op;
                this.after = after;
            }

            internal override object Apply(object value)
            {
                if (before != null) value = before.Apply(value);
                object r = op.Invoke(null, new[] { value });
                return after != null ? after.Apply(r) : r;
            }
        }
    }
}
