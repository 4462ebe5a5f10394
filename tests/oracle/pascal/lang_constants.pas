{ Constants: expressions of other constants, typed constants, array and record constants. }
program lang_constants;
type
  TPair = record
    Key: string;
    Value: Integer;
  end;
const
  Base = 10;
  Double_ = Base * 2;
  Mixed = Base + Double_ div 3 - 1;
  Greeting = 'Hello';
  Full = Greeting + ', World';
  Ratio = 3 / 4;
  Negative = -Base;
  Letter = 'x';
  Flag = Base > 5;
  Primes: array[0..4] of Integer = (2, 3, 5, 7, 11);
  Names: array[1..3] of string = ('one', 'two', 'three');
  Origin: TPair = (Key: 'origin'; Value: 0);
  Table: array[0..1] of TPair = ((Key: 'a'; Value: 1), (Key: 'b'; Value: 2));
  Limit: Integer = 99;
var
  i, sum: Integer;
begin
  WriteLn(Base, ' ', Double_, ' ', Mixed, ' ', Negative, ' ', Flag);
  WriteLn(Full, ' ', Length(Full), ' ', Letter);
  WriteLn(Ratio:0:2);
  sum := 0;
  for i := Low(Primes) to High(Primes) do sum := sum + Primes[i];
  WriteLn(sum, ' ', Names[2], ' ', Origin.Key, Origin.Value, ' ', Table[1].Key, Table[1].Value);
  WriteLn(Limit + 1, ' ', High(Names), ' ', Ord(Letter));
end.
