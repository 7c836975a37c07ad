namespace Demo
{
    public class Calculator
    {
        public int Add(int a, int b) { return a + b; }
        public string Greet(string name) { return "Hello, " + name + ", from .NET"; }
        public double Half(double value) { return value / 2; }
        public decimal Total(decimal price, int quantity) { return price * quantity; }
    }
}
