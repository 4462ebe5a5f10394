{ Sorting arrays as scripts do: insertion sort of numbers, quicksort of records by two keys. }
program lang_sorting;
type
  TPerson = record
    Name: string;
    Age: Integer;
  end;
var
  numbers: array[0..9] of Integer = (5, 3, 9, 1, 7, 3, 8, 0, 2, 6);
  people: array of TPerson;
  i, j, key: Integer;

procedure AddPerson(const name: string; age: Integer);
begin
  SetLength(people, Length(people) + 1);
  people[High(people)].Name := name;
  people[High(people)].Age := age;
end;

function Before(const a, b: TPerson): Boolean;
begin
  if a.Age <> b.Age then Result := a.Age < b.Age else Result := a.Name < b.Name;
end;

procedure QuickSort(low, high: Integer);
var
  i, j: Integer;
  pivot, t: TPerson;
begin
  i := low; j := high;
  pivot := people[(low + high) div 2];
  repeat
    while Before(people[i], pivot) do Inc(i);
    while Before(pivot, people[j]) do Dec(j);
    if i <= j then begin
      t := people[i]; people[i] := people[j]; people[j] := t;
      Inc(i); Dec(j);
    end;
  until i > j;
  if low < j then QuickSort(low, j);
  if i < high then QuickSort(i, high);
end;

begin
  for i := 1 to High(numbers) do begin
    key := numbers[i];
    j := i - 1;
    while (j >= 0) and (numbers[j] > key) do begin
      numbers[j + 1] := numbers[j];
      Dec(j);
    end;
    numbers[j + 1] := key;
  end;
  for i := 0 to High(numbers) do Write(numbers[i], ' ');
  WriteLn;
  AddPerson('Dan', 30); AddPerson('Ann', 25); AddPerson('Cid', 30);
  AddPerson('Bob', 25); AddPerson('Eve', 22); AddPerson('Al', 30);
  QuickSort(0, High(people));
  for i := 0 to High(people) do Write(people[i].Name, ':', people[i].Age, ' ');
  WriteLn;
end.
