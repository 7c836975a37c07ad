package org.orvane.net.api;

import java.util.AbstractList;
import java.util.AbstractMap;
import java.util.AbstractSet;
import java.util.ArrayList;
import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.NoSuchElementException;
import java.util.Set;
import java.util.Spliterator;
import java.util.Spliterators;
import java.util.stream.Stream;
import java.util.stream.StreamSupport;

/**
 * .NET collections as Java ones. A sequence is read in batches, each one
 * crossing that brings back an array of many elements (64 first, then four
 * times as many each time up to 16,384), so a long sequence costs a
 * crossing per batch, not per element. Elements of {@code Integer},
 * {@code Long}, {@code Double}, {@code Float}, {@code Short}, {@code Byte},
 * {@code Character}, {@code Boolean} or {@code String} come in arrays of
 * that type, converted as a result is (an {@code int} takes
 * {@code Int32} and the narrower whole numbers; a String also an enum's
 * name); {@code NetObject} holds each element; any other Java type (a Java
 * enum, {@code Object}, {@code BigDecimal}, a time) holds each element and
 * converts it with {@link NetObject#as(Class)}, one crossing per element.
 * An element that does not convert fails the batch with a
 * {@code System.InvalidCastException} naming its position.
 */
final class NetCollections {
    private NetCollections() {}

    static final int FIRST_BATCH = 64, LARGEST_BATCH = 16_384;

    /** The array tag a Java element type is fetched as. */
    private static int kind(Class<?> type) {
        Class<?> c = type.isPrimitive() ? Conversions.box(type) : type;
        if (c == Integer.class) return Tags.INT32_ARRAY;
        if (c == Long.class) return Tags.INT64_ARRAY;
        if (c == Double.class) return Tags.DOUBLE_ARRAY;
        if (c == String.class) return Tags.STRING_ARRAY;
        if (c == Short.class) return Tags.INT16_ARRAY;
        if (c == Byte.class) return Tags.BYTE_ARRAY;
        if (c == Float.class) return Tags.SINGLE_ARRAY;
        if (c == Character.class) return Tags.CHAR_ARRAY;
        if (c == Boolean.class) return Tags.BOOLEAN_ARRAY;
        return Tags.HELD_ARRAY;
    }

    private static Class<?> arrayType(int kind) {
        switch (kind) {
            case Tags.INT32_ARRAY: return int[].class;
            case Tags.INT64_ARRAY: return long[].class;
            case Tags.DOUBLE_ARRAY: return double[].class;
            case Tags.STRING_ARRAY: return String[].class;
            case Tags.INT16_ARRAY: return short[].class;
            case Tags.BYTE_ARRAY: return byte[].class;
            case Tags.SINGLE_ARRAY: return float[].class;
            case Tags.CHAR_ARRAY: return char[].class;
            case Tags.BOOLEAN_ARRAY: return boolean[].class;
            default: return NetObject[].class;
        }
    }

    /** The elements of a fetched array, converted to the element type. */
    private static <T> void addAll(java.lang.Object array, int kind, Class<T> type, List<T> to) {
        int n = java.lang.reflect.Array.getLength(array);
        for (int i = 0; i < n; i++) to.add(element(array, kind, type, i));
    }

    /** Element i of a fetched array as the element type: boxed, or a held one converted and let go. */
    @SuppressWarnings("unchecked")
    private static <T> T element(java.lang.Object array, int kind, Class<T> type, int i) {
        switch (kind) {
            case Tags.INT32_ARRAY: return (T) Integer.valueOf(((int[]) array)[i]);
            case Tags.INT64_ARRAY: return (T) Long.valueOf(((long[]) array)[i]);
            case Tags.DOUBLE_ARRAY: return (T) Double.valueOf(((double[]) array)[i]);
            case Tags.STRING_ARRAY: return (T) ((String[]) array)[i];
            case Tags.INT16_ARRAY: return (T) Short.valueOf(((short[]) array)[i]);
            case Tags.BYTE_ARRAY: return (T) Byte.valueOf(((byte[]) array)[i]);
            case Tags.SINGLE_ARRAY: return (T) Float.valueOf(((float[]) array)[i]);
            case Tags.CHAR_ARRAY: return (T) Character.valueOf(((char[]) array)[i]);
            case Tags.BOOLEAN_ARRAY: return (T) Boolean.valueOf(((boolean[]) array)[i]);
            default:
                NetObject held = ((NetObject[]) array)[i];
                if (type == NetObject.class) return (T) held;
                try (NetObject h = held) {
                    return h.as(type);
                }
        }
    }

    // --- Sequences ---------------------------------------------------------------

    static <T> Iterable<T> iterable(NetObject source, Class<T> type) {
        Conversions.target(type);
        return () -> new Batches<>(source, type);
    }

    static <T> Stream<T> stream(NetObject source, Class<T> type) {
        Conversions.target(type);
        Batches<T> b = new Batches<>(source, type);
        return StreamSupport.stream(Spliterators.spliteratorUnknownSize(b, Spliterator.ORDERED), false)
                .onClose(b::close);
    }

    static <T> List<T> toList(NetObject source, Class<T> type) {
        Conversions.target(type);
        int kind = kind(type);
        java.lang.Object all = source.invoke(Channel.COPY_ALL, null, arrayType(kind), new java.lang.Object[] {kind},
                null);
        List<T> list = new ArrayList<>(java.lang.reflect.Array.getLength(all));
        addAll(all, kind, type, list);
        return list;
    }

    static <K, V> Map<K, V> toMap(NetObject source, Class<K> keyType, Class<V> valueType) {
        Conversions.target(keyType);
        Conversions.target(valueType);
        int keyKind = kind(keyType), valueKind = kind(valueType);
        java.lang.Object keys, values;
        // The values wait on the .NET side for this thread's next call, which takes them.
        keys = source.invoke(Channel.COPY_MAP, null, arrayType(keyKind), new java.lang.Object[] {keyKind, valueKind},
                null);
        values = Calls.call(Channel.MAP_VALUES, 0, null, null, arrayType(valueKind),
                Conversions.target(arrayType(valueKind)), NetObject.NO_ARGUMENTS);
        List<K> k = new ArrayList<>();
        List<V> v = new ArrayList<>();
        addAll(keys, keyKind, keyType, k);
        addAll(values, valueKind, valueType, v);
        Map<K, V> map = new LinkedHashMap<>();
        for (int i = 0; i < k.size(); i++) map.put(k.get(i), v.get(i));
        return map;
    }

    /** One enumeration of a .NET sequence, a batch at a time. */
    private static final class Batches<T> implements Iterator<T>, AutoCloseable {
        private final Class<T> type;
        private final int kind;
        private final Class<?> arrayType;
        private NetObject enumeration;
        private java.lang.Object batch;
        private int next, length;
        private int size = FIRST_BATCH;
        private boolean last;

        Batches(NetObject source, Class<T> type) {
            this.type = type;
            kind = kind(type);
            arrayType = arrayType(kind);
            enumeration = source.invoke(Channel.ENUMERATE, null, NetObject.class, NetObject.NO_ARGUMENTS, null);
        }

        @Override
        public boolean hasNext() {
            while (next == length) {
                if (last) {
                    close();
                    return false;
                }
                fetch();
            }
            return true;
        }

        private void fetch() {
            batch = enumeration.invoke(Channel.NEXT_BATCH, null, arrayType, new java.lang.Object[] {kind, size}, null);
            next = 0;
            length = java.lang.reflect.Array.getLength(batch);
            last = length < size;
            size = Math.min(LARGEST_BATCH, size * 4);
        }

        @Override
        public T next() {
            if (!hasNext()) throw new NoSuchElementException();
            return element(batch, kind, type, next++);
        }

        @Override
        public void close() {
            batch = null;
            length = next = 0;
            last = true;
            if (enumeration != null) {
                enumeration.close();
                enumeration = null;
            }
        }
    }

    // --- Views -------------------------------------------------------------------

    static <T> List<T> asList(NetObject list, Class<T> type) {
        Conversions.target(type);
        return new ListView<>(list, type);
    }

    private static final class ListView<T> extends AbstractList<T> {
        private final NetObject list;
        private final Class<T> type;

        ListView(NetObject list, Class<T> type) {
            this.list = list;
            this.type = type;
        }

        @Override
        public int size() {
            return list.get(int.class, "Count");
        }

        @Override
        public T get(int index) {
            if (index < 0) throw new IndexOutOfBoundsException(index);
            return list.item(type, index);
        }

        @Override
        public T set(int index, T value) {
            T old = get(index);
            list.setItem(value, index);
            return old;
        }

        @Override
        public void add(int index, T value) {
            list.call(void.class, "Insert", index, value);
            modCount++;
        }

        @Override
        public boolean add(T value) {
            list.call(void.class, "Add", value);
            modCount++;
            return true;
        }

        @Override
        public T remove(int index) {
            T old = get(index);
            list.call(void.class, "RemoveAt", index);
            modCount++;
            return old;
        }

        @Override
        public void clear() {
            list.call(void.class, "Clear");
            modCount++;
        }

        @Override
        public Iterator<T> iterator() {
            return new Batches<>(list, type);
        }
    }

    static <K, V> Map<K, V> asMap(NetObject map, Class<K> keyType, Class<V> valueType) {
        Conversions.target(keyType);
        Conversions.target(valueType);
        return new MapView<>(map, keyType, valueType);
    }

    private static final class MapView<K, V> extends AbstractMap<K, V> {
        private final NetObject map;
        private final Class<K> keyType;
        private final Class<V> valueType;

        MapView(NetObject map, Class<K> keyType, Class<V> valueType) {
            this.map = map;
            this.keyType = keyType;
            this.valueType = valueType;
        }

        @Override
        public int size() {
            return map.get(int.class, "Count");
        }

        @Override
        public boolean containsKey(java.lang.Object key) {
            return key != null && map.call(boolean.class, "ContainsKey", key);
        }

        @Override
        public V get(java.lang.Object key) {
            if (key == null) return null;
            Ref<V> value = Ref.out(valueType);
            return map.call(boolean.class, "TryGetValue", key, value) ? value.get() : null;
        }

        @Override
        public V put(K key, V value) {
            V old = get(key);
            map.setItem(value, key);
            return old;
        }

        @Override
        public V remove(java.lang.Object key) {
            V old = get(key);
            if (key != null) map.call(boolean.class, "Remove", key);
            return old;
        }

        @Override
        public void clear() {
            map.call(void.class, "Clear");
        }

        @Override
        public Set<Entry<K, V>> entrySet() {
            return new AbstractSet<>() {
                @Override
                public Iterator<Entry<K, V>> iterator() {
                    Iterator<Entry<K, V>> snapshot = toMap(map, keyType, valueType).entrySet().iterator();
                    return new Iterator<>() {
                        private Entry<K, V> current;

                        @Override
                        public boolean hasNext() {
                            return snapshot.hasNext();
                        }

                        @Override
                        public Entry<K, V> next() {
                            current = snapshot.next();
                            return new SimpleImmutableEntry<>(current);
                        }

                        @Override
                        public void remove() {
                            if (current == null) throw new IllegalStateException();
                            map.call(boolean.class, "Remove", current.getKey());
                            current = null;
                        }
                    };
                }

                @Override
                public int size() {
                    return MapView.this.size();
                }
            };
        }
    }
}
