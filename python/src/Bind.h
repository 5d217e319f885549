#pragma once
// Shared pieces of the bindings: the Variant conversion, texts from the line,
// result tuples and the wrapper that wakes waiting threads after each call.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <deque>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>

#include "GilPump.h"
#include "kinvora/Variant.h"

namespace py = pybind11;

namespace pybind11::detail {

// A Variant argument takes an int, a float, a str (read as a number by the
// library) or None (the empty value); it comes back as None, an int (a whole
// number), a float or a str.
template <>
struct type_caster<kinvora::Variant> {
    PYBIND11_TYPE_CASTER(kinvora::Variant, const_name("int | float | str | None"));

    bool load(handle src, bool) {
        PyObject* o = src.ptr();
        if (src.is_none()) {
            value = kinvora::Variant();
            return true;
        }
        if (PyBool_Check(o)) return false;
        if (PyLong_Check(o)) {
            const double d = PyLong_AsDouble(o);  // exact for every position the boards know
            if (d == -1.0 && PyErr_Occurred()) {
                PyErr_Clear();
                return false;
            }
            value = kinvora::Variant(d);
            return true;
        }
        if (PyFloat_Check(o)) {
            value = kinvora::Variant(PyFloat_AsDouble(o));
            return true;
        }
        if (PyUnicode_Check(o)) {
            Py_ssize_t size = 0;
            const char* text = PyUnicode_AsUTF8AndSize(o, &size);
            if (!text) {
                PyErr_Clear();
                return false;
            }
            value = kinvora::Variant(std::string(text, static_cast<size_t>(size)));
            return true;
        }
        return false;
    }

    static handle cast(const kinvora::Variant& v, return_value_policy, handle) {
        switch (v.kind()) {
            case kinvora::Variant::Kind::Empty: return none().release();
            case kinvora::Variant::Kind::Number: {
                const double d = v.toNumber();
                if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
                    return PyLong_FromLongLong(static_cast<long long>(d));
                return PyFloat_FromDouble(d);
            }
            case kinvora::Variant::Kind::Text: {
                const std::string t = v.toText();
                return PyUnicode_DecodeUTF8(t.data(), static_cast<Py_ssize_t>(t.size()), "surrogateescape");
            }
        }
        return none().release();
    }
};

}  // namespace pybind11::detail

namespace vukkinvora {

// A text from the line as str: UTF-8, any other byte kept as a lone surrogate
// (as os.fsdecode does), so that junk on the line never raises.
inline py::object lineText(const std::string& text) {
    PyObject* s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(s);
}

// Declares a result type: a named tuple whose first field is `result` (the
// board's result code, or None when nothing was sent) and whose further fields
// are the method's outputs, under their argument names.
inline py::object resultType(py::module_& m, const char* name, std::initializer_list<const char*> outputs,
                             const char* doc) {
    py::list fields;
    fields.append("result");
    for (const char* f : outputs) fields.append(f);
    py::object type = py::module_::import("collections").attr("namedtuple")(name, fields,
                                                                           py::arg("module") = "vukkinvora");
    type.attr("__doc__") = doc;
    m.attr(name) = type;
    return type;
}

// The docstring of a method that returns `type`: `what`, then "Returns Name(result, outputs...)."
inline const char* returnsDoc(py::handle type, const std::string& what = "") {
    static std::deque<std::string> docs;  // pybind11 keeps the pointer
    std::string fields;
    for (const auto& f : type.attr("_fields")) fields += (fields.empty() ? "" : ", ") + f.cast<std::string>();
    docs.push_back((what.empty() ? what : what + " ") + "Returns " + type.attr("__name__").cast<std::string>() + "(" + fields + ").");
    return docs.back().c_str();
}

// Binds a member function so that waiting threads re-check their conditions
// once it returns.
template <class C, class R, class... A>
auto waking(R (C::*f)(A...)) {
    return [f](C& self, A... a) -> R {
        WakeOnExit wake;
        return (self.*f)(std::forward<A>(a)...);
    };
}

// One output of a read method as Python sees it: a text from the line as
// lineText, anything else as pybind11 casts it.
inline py::object outValue(const std::string& text) { return lineText(text); }
template <class T>
py::object outValue(const T& value) {
    return py::cast(value);
}

// Binds a read method whose outputs `Out...` come first (as references with
// into, as pointers with through) and its inputs after them: the bound method
// takes the inputs and returns type(result, outputs...). Outputs start at
// `initial` (zero by default) and keep it when the board does not answer.
template <class... Out>
struct ReadOut {
    template <class C, class R, class... In>
    static auto into(py::handle type, R (C::*f)(Out&..., In...), std::tuple<Out...> initial = {}) {
        return [type, f, initial](C& self, In... in) {
            WakeOnExit wake;
            std::tuple<Out...> out = initial;
            const R result = std::apply([&](Out&... o) { return (self.*f)(o..., std::forward<In>(in)...); }, out);
            return std::apply([&](const Out&... o) { return type(result, outValue(o)...); }, out);
        };
    }
    template <class C, class R, class... In>
    static auto through(py::handle type, R (C::*f)(Out*..., In...)) {
        return [type, f](C& self, In... in) {
            WakeOnExit wake;
            std::tuple<Out...> out{};
            const R result = std::apply([&](Out&... o) { return (self.*f)(&o..., std::forward<In>(in)...); }, out);
            return std::apply([&](const Out&... o) { return type(result, outValue(o)...); }, out);
        };
    }
};

void bindKinvora(py::module_& m);
void bindStepper(py::module_& m);
void bindIOController(py::module_& m);
void bindDevices(py::module_& m);

}  // namespace vukkinvora
