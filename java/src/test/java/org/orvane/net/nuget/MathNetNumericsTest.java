package org.orvane.net.nuget;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.List;
import java.util.function.BiFunction;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.orvane.net.NetException;
import org.orvane.net.api.Extensions;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetType;

/**
 * Math.NET Numerics called as its documentation calls it: generic types by
 * name and built from their definition, generic methods with type arguments
 * given or inferred, indexers, a lambda as a Func, vectors as Java lists and
 * the statistics extension methods in instance form.
 */
class MathNetNumericsTest {
    private static NetAssembly mathNet;

    @BeforeAll
    static void load() {
        mathNet = LibraryFolders.load("MathNet.Numerics");
    }

    @AfterAll
    static void release() {
        mathNet.close();
    }

    @Test
    void matricesAreBuiltSolvedAndReadAsInItsDocumentation() {
        // Matrix<double> A = Matrix<double>.Build.DenseOfColumnMajor(2, 2, new[] { 4.0, 2.0, 1.0, 3.0 });
        NetType matrixOfDouble = mathNet.type("MathNet.Numerics.LinearAlgebra.Matrix`1[System.Double]");
        try (NetObject build = matrixOfDouble.get("Build");
                NetObject a = build.call("DenseOfColumnMajor", 2, 2, new double[] {4, 2, 1, 3});
                NetObject b = NetType.of(mathNet.type("MathNet.Numerics.LinearAlgebra.Vector`1"), double.class)
                        .get("Build").call("Dense", (Object) new double[] {5, 5});
                NetObject x = a.call("Solve", b)) {
            assertEquals(4.0, a.item(double.class, 0, 0));
            assertEquals(1.0, a.item(double.class, 0, 1));
            assertEquals(10.0, a.call(double.class, "Determinant"), 1e-12);
            // 4x + y = 5, 2x + 3y = 5: x = 1, y = 1; a Vector<double> is an IList<double>.
            List<Double> solution = x.asList(Double.class);
            assertEquals(2, solution.size());
            assertEquals(1.0, solution.get(0), 1e-12);
            assertEquals(1.0, x.item(double.class, 1), 1e-12);
            a.setItem(5.0, 0, 0);
            try (NetObject t = a.call("Transpose"); NetObject product = a.call("Multiply", b)) {
                assertEquals(5.0, t.item(double.class, 0, 0));
                assertEquals(2.0, t.item(double.class, 0, 1));
                assertArrayEquals(new double[] {30, 25},
                        product.toList(Double.class).stream().mapToDouble(Double::doubleValue).toArray(), 1e-12);
            }
        }
    }

    @Test
    void genericFactoryMethodsTakeTypeArgumentsOrInferThem() {
        NetType create = mathNet.type("MathNet.Numerics.LinearAlgebra.CreateMatrix");
        // CreateMatrix.Dense<double>(2, 3): nothing to infer T from.
        try (NetObject zeros = create.typeArguments(double.class).call("Dense", 2, 3)) {
            assertEquals(3, (int) zeros.get(int.class, "ColumnCount"));
            assertEquals(0.0, zeros.item(double.class, 1, 2));
        }
        // CreateMatrix.Dense(2, 2, 1.5): T inferred from the value.
        try (NetObject filled = create.call("Dense", 2, 2, 1.5)) {
            assertEquals(1.5, filled.item(double.class, 1, 1));
        }
        // CreateMatrix.Dense<double>(2, 2, (i, j) => 10 * i + j): a Java lambda as the Func<int, int, double>.
        BiFunction<Integer, Integer, Double> init = (i, j) -> 10.0 * i + j;
        try (NetObject m = create.typeArguments(double.class).call("Dense", 2, 2, init)) {
            assertEquals(11.0, m.item(double.class, 1, 1));
            assertEquals(10.0, m.item(double.class, 1, 0));
        }
        NetException noT = assertThrows(NetException.class, () -> create.call("Dense", 2, 3));
        assertEquals("System.MissingMethodException", noT.getNetType());
        assertTrue(noT.getMessage().contains("cannot be inferred"), noT.getMessage());
    }

    @Test
    void statisticsAreExtensionMethodsOfSequences() {
        Extensions statistics = Extensions.of(mathNet.type("MathNet.Numerics.Statistics.Statistics"));
        try (NetObject v = mathNet.type("MathNet.Numerics.LinearAlgebra.CreateVector").call("Dense",
                (Object) new double[] {1, 2, 3, 4})) {
            // data.Mean(), data.StandardDeviation() after using MathNet.Numerics.Statistics;
            assertEquals(2.5, v.using(statistics).call(double.class, "Mean"), 1e-12);
            assertEquals(1.2909944487358056, v.using(statistics).call(double.class, "StandardDeviation"), 1e-12);
            // The static form.
            assertEquals(4.0, mathNet.type("MathNet.Numerics.Statistics.Statistics").call(double.class, "Maximum", v));
        }
    }
}
